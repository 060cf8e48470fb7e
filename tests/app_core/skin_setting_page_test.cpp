// skin_setting_page_test
