-- Rooms scattered where they fit, each joined to the one made before it.
Rooms = {}

local function Overlaps(rooms, x, y, w, h)
  for _, room in ipairs(rooms) do
    if x - 1 <= room.X + room.W and room.X - 1 <= x + w and
       y - 1 <= room.Y + room.H and room.Y - 1 <= y + h then
      return true
    end
  end
  return false
end

local function Scatter(width, height, depth, wanted, deepest)
  local map = MapBuilder.New(width, height)
  for _ = 1, 400 do
    if #map.Rooms >= wanted then break end
    local w, h = math.random(4, 12), math.random(3, 6)
    local x, y = math.random(1, width - w - 2), math.random(1, height - h - 2)
    if not Overlaps(map.Rooms, x, y, w, h) then
      local room = map:CarveRoom(x, y, w, h)
      if #map.Rooms > 1 then map:Connect(map.Rooms[#map.Rooms - 1], room) end
    end
  end
  map:Populate(depth, deepest)
  return map:Text()
end

function Rooms.CreateDungeon(width, height, depth)
  return Scatter(width, height, depth, 6 + math.min(depth, 6), false)
end

-- The bottom of a way down: a few rooms, no stairs further down, and the crown.
Vault = {}
function Vault.CreateDungeon(width, height, depth)
  return Scatter(width, height, depth, 4, true)
end
