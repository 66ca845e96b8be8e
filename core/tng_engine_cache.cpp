// Keeps the engine library non-empty until the kernels are in.
