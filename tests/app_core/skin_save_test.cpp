// skin_save_test
