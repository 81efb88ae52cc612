#pragma once

#include "frame/Export.h"

namespace zel::kelvane {

class CTopologyGenParams;
class CTreeTopologyGenParams;
class CGridTopologyGenParams;
class CFullMeshTopologyGenParams;
class CHubSpokeTopologyGenParams;
class CRingTopologyGenParams;
class CWizardLinkStateTopology;

/// Builds the shape that topology-generation parameters describe behind each
/// emulated node of a topology, one emulated node after another. Holds no state.
class KELVANE_EXPORT CWizardLinkState {
public:
    /// Resets the topology's running networks, then builds by the parameters'
    /// class. Nodes already in the topology stay; parameters of another class
    /// (or none) build nothing.
    void BuildTopology(CTopologyGenParams* params, CWizardLinkStateTopology& topology);

private:
    void BuildTreeTopology(CTreeTopologyGenParams& params, CWizardLinkStateTopology& topology);
    void BuildGridTopology(CGridTopologyGenParams& params, CWizardLinkStateTopology& topology);
    void BuildFullMeshTopology(CFullMeshTopologyGenParams& params, CWizardLinkStateTopology& topology);
    void BuildHubSpokeTopology(CHubSpokeTopologyGenParams& params, CWizardLinkStateTopology& topology);
    void BuildRingTopology(CRingTopologyGenParams& params, CWizardLinkStateTopology& topology);
};

} // namespace zel::kelvane
