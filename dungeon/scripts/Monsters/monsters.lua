-- The dungeon's creatures. Each table is a prototype that CreateObject copies.

-- Flutters about: picks a new direction every few turns and lets the host step it.
Bat = {HP = 2, Char = "B", MoveX = 1, MoveY = 0, Strength = 1}
function Bat.Update(self)
  if math.random() < 0.3 then
    self.MoveX = math.random(-1, 1)
    self.MoveY = math.random(-1, 1)
  end
  AttackHeroWhenNear(self)
end
function Bat.BumpInto(self) HitByHero(self) end
function Bat.Death(self) Say("The bat falls silent.") end

-- Walks towards the hero while it sees the hero, and bites when beside it.
Ghoul = {HP = 6, Char = "G", MoveX = 0, MoveY = 0, Strength = 2}
function Ghoul.Update(self)
  self.MoveX, self.MoveY = 0, 0
  if AttackHeroWhenNear(self) then return end
  local x, y = HeroCell()
  if x and TileVisible(self.TileX, self.TileY) then
    self.MoveX = Sign(x - self.TileX)
    self.MoveY = Sign(y - self.TileY)
  end
end
function Ghoul.BumpInto(self) HitByHero(self) end
function Ghoul.Death(self)
  Say("The ghoul crumbles to dust.")
  Hero.Gold = Hero.Gold + 3
end

-- Never acts (its glyph is lower case): it only sits there until it is cut down.
Slime = {HP = 3, Char = "s", MoveX = 0, MoveY = 0}
function Slime.BumpInto(self) HitByHero(self) end
function Slime.Death(self) Say("The slime dries up.") end

-- Which creature a level of this depth gets.
function PickMonster(depth)
  local roll = math.random() + depth * 0.08
  if roll < 0.45 then return "Slime" end
  if roll < 0.9 then return "Bat" end
  return "Ghoul"
end
