#include "app/main_screen.h"

namespace app {

toolkit::WindowPtr BackdropWindow;
toolkit::WindowPtr MenuWindow;
toolkit::WindowPtr InfoWindow;

}  // namespace app
