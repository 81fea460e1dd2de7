-- A start map of about 200 KB, walls and line ends: far more cells than memory holds.
Scenario = {Hero = "@", Walls = {"#"}, Difficulty = string.rep("#", 100000) .. string.rep("\n", 100000)}
