// Start-up of the Julia-set renderer.
#pragma once

namespace kelvra::renderer {

// Starts the vector math library and registers TCamera and TJuliaSet; runs once.
int InitRenderer();

} // namespace kelvra::renderer
