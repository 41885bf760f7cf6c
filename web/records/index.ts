// Domain records, their enumerations, validation rules and form conversions.
export * from "./types";
export * from "./enums";
export * from "./methodology";
export * from "./schemas";
export * from "./conversions";
