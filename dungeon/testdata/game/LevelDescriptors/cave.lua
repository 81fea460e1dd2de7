-- Records each call; puts a rat on the level it makes.
Made = {}
Cave = {}
function Cave.CreateDungeon(width, height, depth)
  Made[#Made + 1] = width .. "x" .. height .. "@" .. depth
  PrepareDungeon(width, height)
  CreateObject("Rat", 4, 1)
  return "#######\n#<.>.>#\n#######"
end
