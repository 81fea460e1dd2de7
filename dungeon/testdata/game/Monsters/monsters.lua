Rat = {HP = 3, Char = "r", MoveX = 1}
Orc = {HP = 5, Char = "O", Updates = 0}
function Orc.Update(self) self.Updates = self.Updates + 1 end
function Orc.Death(self) Died = self.Name end
