#pragma once
// The map commands' process-wide state in one owner: the controls the
// running map installs and a test's story host. ResetSlgCommandsState puts
// both back as before start-up.
namespace talvenia::game::slg {

class ISlgAdvHost;
class ISlgMainControls;

struct SSlgCommandsState {
    ISlgMainControls* controls = nullptr;  // null: the no-map controls
    ISlgAdvHost* advHost = nullptr;        // null: the node's own adventure work
};

SSlgCommandsState& SlgCommandsState();
void ResetSlgCommandsState();

}  // namespace talvenia::game::slg
