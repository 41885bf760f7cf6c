// Shared controls and primitives every page reuses.
export * from "./cn";
export * from "./button";
export * from "./badge";
export * from "./input";
export * from "./select";
export * from "./dialog";
export * from "./popover";
export * from "./menu";
export * from "./tooltip";
export * from "./toast-store";
export * from "./toaster";
export * from "./spinner";
export * from "./card";
