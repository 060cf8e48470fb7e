// project_load_test
