// preview_layout_test
