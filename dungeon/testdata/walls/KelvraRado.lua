-- No stairs named; a wall list with an empty entry.
Scenario = {Hero = "@x", Walls = {"#", "", 35.5}, Difficulty = "#@#", Surface = 42}
