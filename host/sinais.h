// Ends the station cleanly on SIGTERM or SIGINT: the windows close, the plug-in is released.
#pragma once

void InstalarEncerramentoPorSinal();
