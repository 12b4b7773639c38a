// The desktop host; see sdl_host.h.
