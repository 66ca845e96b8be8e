// Placeholder until the Qt text renderer lands.
