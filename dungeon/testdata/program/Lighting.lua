-- Every cell visible: walls blue, floor yellow.
function Light()
  local _, _, _, _, _, width, height = GetMapData(0, 0)
  for y = 0, height - 1 do
    for x = 0, width - 1 do
      if GetMapData(x, y) == 35 then SetMapData(x, y, 3, 0, 0, 255) else SetMapData(x, y, 3, 255, 255, 0) end
    end
  end
end
