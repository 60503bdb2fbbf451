// Desktop host; filled in with the SDL host.
