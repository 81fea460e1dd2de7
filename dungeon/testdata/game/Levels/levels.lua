Upper = {Width = 7.9, Height = 3, Descriptors = {"Cave"}, Probability = {1}}
Lower = {Width = 7, Height = 3, Descriptors = {"Cave"}, Probability = {1}}
