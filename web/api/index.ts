// The web UI's API client: one request function, one query-key scheme, typed operations.
export * from "./errors";
export * from "./request";
export * from "./keys";
export * from "./operation";
export * from "./planning";
export * from "./documentation";
export * from "./account";
export * from "./files";
