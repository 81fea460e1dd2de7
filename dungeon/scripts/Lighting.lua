-- Colours the cells and decides what the hero sees: daylight above, a torch below.

local Colours = {
  ["#"] = {130, 130, 150},
  ["."] = {110, 90, 60},
  ["<"] = {255, 220, 60},
  [">"] = {255, 220, 60},
  ["T"] = {40, 170, 60},
  ["~"] = {60, 110, 230},
  ['"'] = {90, 190, 80},
}
local Default = {200, 200, 200}
local TORCH = 7

local function Colour(code)
  return Colours[string.char(code)] or Default
end

-- Toward zero, so that points on the line lean to the hero's side.
local function Trunc(value)
  return value < 0 and math.ceil(value) or math.floor(value)
end

-- Whether no wall lies on the straight line between the hero and the cell.
local function InSight(fromX, fromY, toX, toY)
  local steps = math.max(math.abs(toX - fromX), math.abs(toY - fromY))
  for i = 1, steps - 1 do
    local x = fromX + Trunc((toX - fromX) * i / steps)
    local y = fromY + Trunc((toY - fromY) * i / steps)
    local code = GetMapData(x, y)
    if IsWallCode(code) then return false end
  end
  return true
end

function IsWallCode(code)
  for _, wall in ipairs(Scenario.Walls) do
    if string.byte(wall) == code then return true end
  end
  return false
end

-- Called by the hero every turn, before the map is drawn.
function Light(hero)
  local _, _, _, _, _, width, height, depth = GetMapData(0, 0)
  local daylight = depth <= 1
  for y = 0, height - 1 do
    for x = 0, width - 1 do
      local code, visibility = GetMapData(x, y)
      local colour = Colour(code)
      local dx, dy = x - hero.TileX, y - hero.TileY
      if daylight or (dx * dx + dy * dy <= TORCH * TORCH and InSight(hero.TileX, hero.TileY, x, y)) then
        local fade = daylight and 1 or 1 - math.sqrt(dx * dx + dy * dy) / (TORCH + 3)
        SetMapData(x, y, 3, colour[1] * fade, colour[2] * fade, colour[3] * fade)
      elseif visibility ~= 1 then
        -- Seen before: remembered dimly, and what stands there is not shown.
        SetMapData(x, y, 2, colour[1] * 0.3, colour[2] * 0.3, colour[3] * 0.35)
      end
    end
  end
end
