Hero = {HP = 10, Char = "@", Bumps = 0, Updates = 0}
function Hero.BumpInto(self) self.Bumps = self.Bumps + 1 end
function Hero.Update(self) self.Updates = self.Updates + 1 end
function Hero.Death(self) DrawText("You died", 1, 2) end
