/** The part of the chart currently put in the DOM, for layers that draw only what is near the view. */
import { createContext, useContext } from 'react';
import type { Span } from './viewport';

export interface ChartView {
  /** Grid pixels drawn horizontally. */
  spanX: Span;
  /** Body pixels (below the header) drawn vertically. */
  spanY: Span;
}

const EVERYTHING: ChartView = { spanX: { from: 0, to: Infinity }, spanY: { from: 0, to: Infinity } };

export const ChartViewContext = createContext<ChartView>(EVERYTHING);

export function useChartView(): ChartView {
  return useContext(ChartViewContext);
}
