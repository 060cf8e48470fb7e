// placement_suggestion tests
