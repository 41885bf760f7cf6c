// Fixed sizes of the chart, in pixels. Rows, bars and the header line up on these.

export const SIDEBAR_WIDTH = 420;
export const SIDEBAR_COLLAPSED_WIDTH = 48;
export const HEADER_HEIGHT = 70;
export const SECTION_HEADER_HEIGHT = 36;
export const TRACK_HEIGHT = 56;
export const BAR_HEIGHT = 40;
export const BAR_OFFSET = 8;
export const HOUR_STRIP_HEIGHT = 20;
export const SECTION_SEPARATOR = 1;
export const MIN_TASK_BAR_WIDTH = 40;
export const MILESTONE_BOX_WIDTH = 28;
export const DIAMOND_SIZE = 18;
export const SUMMARY_LINE_THICKNESS = 6;
export const SUMMARY_LINE_TOP = 15;

/** Inset of a drawn task bar from its exact start (and twice that from its width). */
export const BAR_INSET = 4;

export const MIN_DAY_WIDTH_DAY_ZOOM = 960;
export const DAY_WIDTH_WEEK_ZOOM = 140;
export const MIN_DAY_WIDTH_MONTH_ZOOM = 40;

export const ZOOM_FACTOR_MIN = 0.25;
export const ZOOM_FACTOR_MAX = 3;
export const ZOOM_BUTTON_STEP = 0.25;
export const ZOOM_WHEEL_STEP = 0.1;

/** Tooltip delay over a bar. */
export const TOOLTIP_DELAY_MS = 300;
/** Refresh period of the today line. */
export const TODAY_REFRESH_MS = 30_000;

export type ZoomLevel = 'day' | 'week' | 'month';
export type ColorMode = 'phase' | 'status';
export type SnapStep = 0 | 15 | 30 | 60;
