// colour_suggestions tests
