#pragma once

namespace tessera::host {
class AppBundle;
}

namespace tessera::share {

// The program's application bundle (the bundle folder of the file utilities), made at first use.
const host::AppBundle& tyProgramBundle();

}  // namespace tessera::share
