// optional_components_test
