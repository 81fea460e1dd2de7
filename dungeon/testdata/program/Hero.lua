-- Logs every turn: its number, the hero's cell and the keys the turn saw.
Hero = {Turn = 0}
function Hero.Update(self)
  self.Turn = self.Turn + 1
  Light()
  local keys = {}
  for code = 0, 255 do
    if KeyHit(code) then keys[#keys + 1] = code end
  end
  DebugLog("turn " .. self.Turn .. " at " .. self.TileX .. "," .. self.TileY .. " keys " .. table.concat(keys, " "))
end
