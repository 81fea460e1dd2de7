-- The level tables of the three ways down: size of the maps and the generators to pick from.
local function Level(width, height, roomsChance)
  return {
    Width = width,
    Height = height,
    Descriptors = {"Rooms", "Halls"},
    Probability = {roomsChance, 1 - roomsChance},
  }
end

-- The last level of each way is a vault with nothing below it.
local Bottom = {Width = 60, Height = 24, Descriptors = {"Vault"}, Probability = {1}}

Crypt1 = Level(60, 24, 0.5)
Crypt2 = Level(70, 30, 0.6)
Crypt3 = Level(80, 36, 0.7)
Crypt4 = Bottom

Mine1 = Level(80, 36, 0.9)
Mine2 = Level(80, 36, 0.8)
Mine3 = Bottom

Tower1 = Level(40, 20, 0.0)
Tower2 = Bottom
