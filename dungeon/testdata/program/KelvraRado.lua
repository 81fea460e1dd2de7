-- A one-room scenario for the tests of the real program.
Scenario = {
  StairUp = "<", StairDown = ">", Hero = "@", Walls = {"#"},
  Difficulty = "#######\n#..@..#\n#######",
  Surface = "###\n#<#\n###",
  Levels = {{}, {}, {}},
}
