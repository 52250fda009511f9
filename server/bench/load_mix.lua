-- wrk script of the load benchmark: each connection sends, in turn, the
-- standings of a category, the routes of the event, and a save of one route
-- whose points alternate (so that every save changes the kept totals), the
-- way admin desks, scoreboards and a route setter use topout-server on
-- competition day. A reply counts as failed unless it is HTTP 200 with
-- "success":"true".
--
--   wrk -s load_mix.lua https://HOST:PORT -- FIELDS_FILE
--
-- FIELDS_FILE (written by topout-standings-bench) holds "name value" lines:
-- token, user_id, event_id, category_id, route_id. The token stays in that
-- file, off every command line.

local threads = {}
local boundary = "topoutloadbench"
local path = "/app/index.php/AdminApi/"

local function form(fields)
  local parts = {}
  for _, field in ipairs(fields) do
    parts[#parts + 1] = "--" .. boundary .. "\r\nContent-Disposition: form-data; name=\"" .. field[1] ..
      "\"\r\n\r\n" .. field[2] .. "\r\n"
  end
  parts[#parts + 1] = "--" .. boundary .. "--\r\n"
  return table.concat(parts)
end

function setup(thread)
  threads[#threads + 1] = thread
end

function init(args)
  local f = {}
  for line in io.lines(args[1]) do
    local name, value = line:match("^(%S+)%s+(.-)%s*$")
    if name then f[name] = value end
  end
  local headers = { ["Content-Type"] = "multipart/form-data; boundary=" .. boundary }
  local auth = { { "token", f.token }, { "user_id", f.user_id } }
  local function call(operation, fields)
    local all = { auth[1], auth[2] }
    for _, field in ipairs(fields) do all[#all + 1] = field end
    return wrk.format("POST", path .. operation, headers, form(all))
  end
  local function save(points)
    return call("save_route", { { "id", f.route_id }, { "event_id", f.event_id }, { "name", "R0" },
      { "color_name", "Red" }, { "points", points }, { "points_when_flashed", "120" }, { "categories", "" } })
  end
  requests = {
    call("standings", { { "event_id", f.event_id }, { "category_id", f.category_id } }),
    call("get_routes", { { "event_id", f.event_id } }),
    save("100"),
    call("standings", { { "event_id", f.event_id }, { "category_id", f.category_id } }),
    call("get_routes", { { "event_id", f.event_id } }),
    save("101"),
  }
  turn = 0
  failed = 0
end

function request()
  turn = turn % #requests + 1
  return requests[turn]
end

function response(status, headers, body)
  if status ~= 200 or not body:find('"success":"true"', 1, true) then
    failed = failed + 1
  end
end

function done(summary, latency, requests)
  local failedReplies = 0
  for _, thread in ipairs(threads) do
    failedReplies = failedReplies + thread:get("failed")
  end
  local e = summary.errors
  local errors = e.connect + e.read + e.write + e.timeout + failedReplies
  io.write(string.format("load: requests %d seconds %.3f p50_ms %.3f p99_ms %.3f errors %d\n",
    summary.requests, summary.duration / 1e6, latency:percentile(50) / 1000, latency:percentile(99) / 1000, errors))
end
