import {
  QueryClient,
  queryOptions,
  useMutation,
  useQueryClient,
  type UseMutationOptions,
  type UseMutationResult,
} from "@tanstack/react-query";
import { customFetch, buildQueryString } from "./request";
import { invalidatePaths, queryKeyOf, type Invalidation, type QueryParams } from "./keys";

/** The one query cache configuration of the web UI. */
export function createQueryClient(): QueryClient {
  return new QueryClient({
    defaultOptions: {
      // A failed read shows its error at once; writes are never repeated behind the user's back.
      queries: { refetchOnWindowFocus: false, retry: false },
      mutations: { retry: false },
    },
  });
}

/** Cache options of a `GET` on `path` (with its optional query parameters). */
export function readQuery<T>(path: string, params?: QueryParams) {
  return queryOptions({
    queryKey: queryKeyOf(path, params),
    queryFn: ({ signal }) => customFetch<T>(path + buildQueryString(params), { signal }),
  });
}

/** Options a screen may give a write operation; `skipInvalidation` lets it invalidate once itself after a batch. */
export type WriteOptions<TResult, TVars> = Omit<
  UseMutationOptions<TResult, Error, TVars>,
  "mutationKey" | "mutationFn"
> & { skipInvalidation?: boolean };

/**
 * Builds the hook of a write operation: mutation key = the operation's name, and after a
 * success the listed keys are marked stale before the caller's own `onSuccess` runs.
 */
export function writeHook<TVars, TResult>(
  name: string,
  send: (vars: TVars) => Promise<TResult>,
  invalidates: Invalidation | ((vars: TVars) => Invalidation),
) {
  return function useWriteOperation(options?: WriteOptions<TResult, TVars>): UseMutationResult<TResult, Error, TVars> {
    const client = useQueryClient();
    const { skipInvalidation, onSuccess, ...rest } = options ?? {};
    return useMutation<TResult, Error, TVars>({
      ...rest,
      mutationKey: [name],
      mutationFn: send,
      onSuccess: async (data, vars, onMutateResult, context) => {
        if (!skipInvalidation) {
          await invalidatePaths(client, typeof invalidates === "function" ? invalidates(vars) : invalidates);
        }
        await onSuccess?.(data, vars, onMutateResult, context);
      },
    });
  };
}
