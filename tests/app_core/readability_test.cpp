// readability tests
