// The one DOS view of the process.
#include "dosview/view_state.h"

namespace karvex {

DosViewState dosView = [] {
    DosViewState view;
    view.drives = HostDriveTable();
    return view;
}();

}  // namespace karvex
