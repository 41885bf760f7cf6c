// The planning's shared calendar: one entry point for every planning screen.
export * from './rounding';
export * from './clock';
export * from './date-keys';
export * from './workday';
export * from './working-days';
export * from './recurrence';
export * from './vocabularies';
