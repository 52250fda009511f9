// The participant API (docs/climbers_app.md) and the judges' (under
// /api/judge/, docs/results_and_judges.md): JSON both ways, the climber's
// session in an HttpOnly cookie the browser sends by itself.

import { t } from './catalogue.js';

// A reply that is not a success: `status` 0 when the phone reached no server.
export class ApiError extends Error {
  constructor(status, msg) {
    super(msg);
    this.status = status;
  }
  get offline() {
    return this.status === 0;
  }
}

// Statuses that say the server judged the request and will judge it the
// same way again: a choice refused with one of these is not sent again.
// An event that is not published (or not yet again) answers 404 "No such
// event." without keeping the entry: that one is sent again later.
export function isRefusal(status, msg) {
  if (status === 404 && msg === 'No such event.') return false;
  return status >= 400 && status < 500 && status !== 401 && status !== 408 && status !== 429;
}

// `bearer`: the judge's code, sent as `Authorization: Bearer CODE`.
export async function api(path, { method = 'GET', body, bearer } = {}) {
  const init = {
    method,
    credentials: 'same-origin',
    // Revalidates with the ETag the HTTP cache keeps: unchanged is a 304.
    cache: 'no-cache',
    headers: { Accept: 'application/json' },
  };
  if (bearer) init.headers.Authorization = `Bearer ${bearer}`;
  if (body !== undefined) {
    init.headers['Content-Type'] = 'application/json';
    init.body = JSON.stringify(body);
  }
  let reply;
  try {
    reply = await fetch(`/api/${path}`, init);
  } catch {
    throw new ApiError(0, t.offline);
  }
  let data = null;
  try {
    data = await reply.json();
  } catch {
    data = null;
  }
  if (!reply.ok) {
    const msg = data && typeof data.msg === 'string' && data.msg ? data.msg : t.serverError;
    throw new ApiError(reply.status, msg);
  }
  return data ?? {};
}
