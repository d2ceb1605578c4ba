// Makes the cameras, renderers and particle systems known to templates.
#pragma once

namespace Velmora {

void RegisterRenderComponents();

}  // namespace Velmora
