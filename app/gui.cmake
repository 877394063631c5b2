# The window executable
