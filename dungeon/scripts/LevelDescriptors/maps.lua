-- Shared map building for the generators: a grid of characters, rooms and corridors.
MapBuilder = {}
MapBuilder.__index = MapBuilder

function MapBuilder.New(width, height)
  local map = setmetatable({Width = width, Height = height, Rows = {}, Rooms = {}}, MapBuilder)
  for y = 0, height - 1 do
    local row = {}
    for x = 0, width - 1 do row[x] = "#" end
    map.Rows[y] = row
  end
  return map
end

function MapBuilder:Set(x, y, char)
  if x > 0 and y > 0 and x < self.Width - 1 and y < self.Height - 1 then
    self.Rows[y][x] = char
  end
end

function MapBuilder:Get(x, y) return self.Rows[y][x] end

function MapBuilder:CarveRoom(x, y, w, h)
  for row = y, y + h - 1 do
    for column = x, x + w - 1 do self:Set(column, row, ".") end
  end
  local room = {X = x, Y = y, W = w, H = h}
  room.CX = x + math.floor(w / 2)
  room.CY = y + math.floor(h / 2)
  self.Rooms[#self.Rooms + 1] = room
  return room
end

-- An L-shaped corridor between the centres of two rooms.
function MapBuilder:Connect(a, b)
  local x, y = a.CX, a.CY
  local horizontalFirst = math.random() < 0.5
  local function Walk(toX, toY)
    while x ~= toX do x = x + (toX > x and 1 or -1); self:Set(x, y, ".") end
    while y ~= toY do y = y + (toY > y and 1 or -1); self:Set(x, y, ".") end
  end
  if horizontalFirst then Walk(b.CX, a.CY) else Walk(a.CX, b.CY) end
  Walk(b.CX, b.CY)
end

-- A random floor cell of a room that holds nothing yet.
function MapBuilder:FreeCell(room, taken)
  for _ = 1, 30 do
    local x = math.random(room.X, room.X + room.W - 1)
    local y = math.random(room.Y, room.Y + room.H - 1)
    local key = x .. "," .. y
    if self:Get(x, y) == "." and not taken[key] then
      taken[key] = true
      return x, y
    end
  end
end

-- Stairs, monsters and items; the up stair at the first room's top-left corner with floor beside it.
-- The deepest levels have no way down; they hold the crown instead. The hero arrives from the
-- down stair it stands on now, and its arrival empties the new level's cell at that stair's
-- coordinates, so nothing is put there.
function MapBuilder:Populate(depth, deepest)
  local first = self.Rooms[1]
  self:Set(first.X, first.Y, "<")
  local taken = {[first.X .. "," .. first.Y] = true, [first.X + 1 .. "," .. first.Y] = true}
  local heroX, heroY = HeroCell()
  if heroX then taken[heroX .. "," .. heroY] = true end
  local count = #self.Rooms
  local stairs = {}
  for i = count - 1, count do
    local x, y = self:FreeCell(self.Rooms[i], taken)
    if x and not deepest then self:Set(x, y, ">") end
    stairs[#stairs + 1] = {x, y}
  end

  PrepareDungeon(self.Width, self.Height)
  if deepest and stairs[2][1] then CreateObject("Crown", stairs[2][1], stairs[2][2]) end
  for i = 2, count do
    local room = self.Rooms[i]
    local x, y = self:FreeCell(room, taken)
    if x then CreateObject(PickMonster(depth), x, y) end
    if math.random() < 0.4 then
      x, y = self:FreeCell(room, taken)
      if x then CreateObject(math.random() < 0.5 and "Potion" or "Gold", x, y) end
    end
  end
end

function MapBuilder:Text()
  local lines = {}
  for y = 0, self.Height - 1 do
    lines[#lines + 1] = table.concat(self.Rows[y], "", 0, self.Width - 1)
  end
  return table.concat(lines, "\n")
end
