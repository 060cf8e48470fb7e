// window_colour_panel_test
