// Compiled as a build without a name, which is served like a release: the logs of development
// and stage builds must be no code in it. Nothing runs; the build fails when they would be.
#include "game/framework/app/VelmoraUtils.h"

namespace Velmora::VelmoraUtils {

static_assert(!IsDevBuild && !IsStageBuild && !IsDevOrStageBuild);
static_assert(!decltype(LogDevStage)::IsCompiledIn || IsEditorBuild);
static_assert(!decltype(LogErrorDev)::IsCompiledIn || IsEditorBuild);

}  // namespace Velmora::VelmoraUtils
