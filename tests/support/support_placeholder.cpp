// Placeholder until the first fake lands.
