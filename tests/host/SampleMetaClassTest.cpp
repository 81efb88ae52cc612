// The sample plug-in's classes, loaded as the host loads them: the meta class
// of each names the classes it derives from in C++, as the casts of the
// plug-in and the sample (IsTypeOf, then static_cast) take for granted.
#include <gtest/gtest.h>

#include "LoadedSample.h"
#include "MetaClassChain.h"
#include "SampleRouteWizard.h"
#include "SampleRouterConfig.h"
#include "SampleRouterResults.h"
#include "core/ProtocolConfig.h"
#include "framework/Scriptable.h"
#include "model/RouterConfig.h"
#include "routegen/ProtocolRouteGenParams.h"

namespace zel::host {
namespace {

using test::ClassTypes;

// Catches a sample class whose meta class names another parent than its C++
// base: an IsTypeOf check would then pass for a class the object is not, or
// refuse one it is.
TEST(SampleMetaClass, EveryMetaClassFollowsItsCppBases)
{
    CLoadedSample::Instance();
    test::ExpectMetaChainsFollowCppBases(
        ClassTypes<sample::CSampleRouterConfig, sample::CSampleRouterResults, sample::CSampleRouteWizard>(),
        ClassTypes<sample::CSampleRouterConfig, sample::CSampleRouterResults, sample::CSampleRouteWizard,
                   kelvane::CRouterConfig, kelvane::CProtocolRouteGenParams, core::CProtocolConfig,
                   framework::CResult, framework::CScriptable>());
}

} // namespace
} // namespace zel::host
