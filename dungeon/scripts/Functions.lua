-- Helpers every script uses: object copies, messages, fighting.

-- A new table for a new object: the prototype's fields and methods, copied one level deep.
function CopyObject(prototype)
  local copy = {}
  for key, value in pairs(prototype) do copy[key] = value end
  return copy
end

function Sign(value)
  if value > 0 then return 1 elseif value < 0 then return -1 end
  return 0
end

-- The last message, shown on the status line for a few turns.
Message = {Text = "Welcome. Find the stairs down.", Turns = 6}
function Say(text)
  Message.Text = text
  Message.Turns = 4
end

-- The hero walked into a creature: it loses the hero's strength in hit points.
function HitByHero(self)
  self.HP = self.HP - Hero.Strength
  if self.HP > 0 then Say("You hit the " .. self.Char .. ".") end
end

-- The hero's cell as it is now; nil before the hero's first turn. The hero's table holds the
-- cell of the hero's last method call, but the keys move the hero before the creatures act and
-- before a level below is made: switching the hero with itself moves nothing and copies the
-- hero's present fields into its table.
function HeroCell()
  SwitchObjects(Hero, Hero)
  return Hero.TileX, Hero.TileY
end

-- Bites the hero when it stands on a neighbouring cell; true when it did.
function AttackHeroWhenNear(self)
  local x, y = HeroCell()
  if not x then return false end -- the hero has not acted yet
  if math.abs(x - self.TileX) <= 1 and math.abs(y - self.TileY) <= 1 then
    Hero.HP = Hero.HP - self.Strength
    SyncObject(Hero)
    Say("The " .. self.Char .. " bites you.")
    self.MoveX, self.MoveY = 0, 0
    return true
  end
  return false
end
