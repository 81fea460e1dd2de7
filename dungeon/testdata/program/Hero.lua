-- Logs every turn: its number, the hero's cell and the keys the turn saw; shows the number.
Hero = {Turn = 0}
function Hero.Update(self)
  self.Turn = self.Turn + 1
  Light()
  local keys = {}
  for code = 0, 255 do
    if KeyHit(code) then keys[#keys + 1] = code end
  end
  DebugLog("turn " .. self.Turn .. " at " .. self.TileX .. "," .. self.TileY .. " keys " .. table.concat(keys, " "))
  -- The status line, below the map
  SetColor(255, 255, 255)
  DrawText("turn " .. self.Turn, 0, 60)
end

-- D makes the hero die at its next update.
local update = Hero.Update
function Hero.Update(self)
  update(self)
  if KeyHit(68) then self.HP = 0 end
end
function Hero.Death(self)
  SetColor(255, 0, 0)
  DrawText("DEAD", 100, 100)
  DebugLog("died")
end
