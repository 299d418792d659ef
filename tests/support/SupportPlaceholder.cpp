// Keeps the shared test library non-empty until the engine fixture lands here.
