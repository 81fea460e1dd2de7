-- A three by three grid of halls, each joined to its right and lower neighbour.
Halls = {}

function Halls.CreateDungeon(width, height, depth)
  local map = MapBuilder.New(width, height)
  local cellW, cellH = math.floor((width - 2) / 3), math.floor((height - 2) / 3)
  local grid = {}
  for row = 0, 2 do
    for column = 0, 2 do
      local w = math.random(4, math.max(4, cellW - 2))
      local h = math.random(3, math.max(3, cellH - 2))
      local x = 1 + column * cellW + math.random(0, cellW - w - 1)
      local y = 1 + row * cellH + math.random(0, cellH - h - 1)
      grid[row * 3 + column] = map:CarveRoom(x, y, w, h)
    end
  end
  for row = 0, 2 do
    for column = 0, 2 do
      local room = grid[row * 3 + column]
      if column < 2 then map:Connect(room, grid[row * 3 + column + 1]) end
      if row < 2 then map:Connect(room, grid[(row + 1) * 3 + column]) end
    end
  end
  map:Populate(depth)
  return map:Text()
end
