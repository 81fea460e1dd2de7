Scenario = {Hero = "@", Difficulty = "###\n#.#\n###", Walls = {"#"}}
