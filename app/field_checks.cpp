// Placeholder until the field checks land.
