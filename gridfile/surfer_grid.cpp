// Placeholder until the grid writer lands.
