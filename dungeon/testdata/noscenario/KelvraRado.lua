NotTheScenario = {}
