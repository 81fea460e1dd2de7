-- A small scenario for the rules' tests: stairs on one row of every map.
Scenario = {
  StairUp = "<",
  StairDown = ">",
  Hero = "@",
  Walls = {"#"},
  Difficulty = "#########\n#<..@.>>#\n#########",
  Surface = "########\n#<.>..>#\n########",
  Levels = {{"Upper", "Lower"}, {"Upper", "Lower"}, {"Upper"}},
}
