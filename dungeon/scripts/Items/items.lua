-- Things to pick up: the hero walks into them.

Potion = {HP = 1, Char = "!", MoveX = 0, MoveY = 0}
function Potion.BumpInto(self)
  Hero.HP = math.min(Hero.MaxHP, Hero.HP + 8)
  SyncObject(Hero)
  Say("You drink a potion and feel better.")
  self.HP = 0
end

Gold = {HP = 1, Char = "$", MoveX = 0, MoveY = 0}
function Gold.BumpInto(self)
  local amount = math.random(2, 9)
  Hero.Gold = Hero.Gold + amount
  Say("You pick up " .. amount .. " gold.")
  self.HP = 0
end

-- Lies in the vault at the bottom of every way down.
Crown = {HP = 1, Char = "W", MoveX = 0, MoveY = 0}
function Crown.BumpInto(self)
  Hero.Gold = Hero.Gold + 100
  Say("You lift the lost crown of the deep. Well done!")
  self.HP = 0
end
