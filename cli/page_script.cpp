/*
 * Holds the browser script that makes the plotted SVG interactive. It reads the picture's data
 * attributes and drawn points once, turning pixels back into times and values, and keeps them as
 * traces. The shared state is view, the start and end of the visible time, and cursors, the times
 * of A and B. Zoom, pan and click handlers change one of these and call redraw, which rewrites the
 * points, marks, shading, grid and time labels and ends with readout. It looks the SVG up as soon
 * as it runs, so it must come after the picture in the page.
 */
#include "page_script.h"

const char kPageScript[] = R"JS(
(function () {
  'use strict';
  var svg = document.getElementById('velkorn-plot');
  if (!svg) return;
  var NS = 'http://www.w3.org/2000/svg';
  var d = svg.dataset;
  var T0 = +d.t0Ms, T1 = +d.t1Ms, L = +d.plotLeft, R = +d.plotRight;
  var TOP = +d.plotTop, BOTTOM = +d.plotBottom;
  var view = [T0, T1];
  function baseTime(x) { return T0 + (x - L) / (R - L) * (T1 - T0); }
  function xOf(t) { return L + (t - view[0]) / (view[1] - view[0]) * (R - L); }
  function timeOf(x) { return view[0] + (x - L) / (R - L) * (view[1] - view[0]); }
  function pointsOf(el) {
    var out = [], list = el.points;
    for (var i = 0; i < list.numberOfItems; i++) {
      var p = list.getItem(i);
      out.push([baseTime(p.x), p.y]);
    }
    return out;
  }
  var traces = [];
  [].forEach.call(svg.querySelectorAll('g.panel'), function (g) {
    var zero = +g.dataset.zeroY, per = +g.dataset.perPx, trace = {
      label: g.dataset.label, unit: g.dataset.unit, pieces: [], t: [], v: [], status: false,
      maxGap: g.dataset.maxGapMs ? +g.dataset.maxGapMs : null
    };
    [].forEach.call(g.querySelectorAll('polyline.trace'), function (el) {
      var pts = pointsOf(el);
      trace.pieces.push({ el: el, pts: pts });
      pts.forEach(function (p) { trace.t.push(p[0]); trace.v.push((zero - p[1]) * per); });
    });
    trace.grid = g.querySelector('g.grid');
    trace.top = +g.dataset.top;
    trace.bottom = +g.dataset.bottom;
    traces.push(trace);
  });
  [].forEach.call(svg.querySelectorAll('g.lane'), function (g) {
    var high = +g.dataset.highY, el = g.querySelector('polyline.steps'), pts = pointsOf(el);
    var trace = { label: g.dataset.label, unit: '', pieces: [{ el: el, pts: pts }], t: [], v: [], status: true };
    pts.forEach(function (p) { trace.t.push(p[0]); trace.v.push(Math.abs(p[1] - high) < 0.5 ? 1 : 0); });
    traces.push(trace);
  });
  var marks = [].map.call(svg.querySelectorAll('line.mark'), function (el) {
    return { el: el, t: +el.dataset.timeMs };
  });
  var shaded = [].map.call(svg.querySelectorAll('rect.sparse-segment, rect.time-span'), function (el) {
    var x = +el.getAttribute('x');
    return { el: el, a: baseTime(x), b: baseTime(x + +el.getAttribute('width')) };
  });
  var labels = svg.querySelector('g.time-labels');
  var labelY = labels && labels.firstElementChild ? labels.firstElementChild.getAttribute('y') : BOTTOM + 16;

  function niceStep(span) {
    var raw = span / 8, power = Math.pow(10, Math.floor(Math.log10(raw)));
    var steps = [1, 2, 5, 10];
    for (var i = 0; i < steps.length; i++) if (steps[i] * power >= raw) return steps[i] * power;
    return 10 * power;
  }
  function el(name, attrs, text) {
    var e = document.createElementNS(NS, name);
    for (var k in attrs) e.setAttribute(k, attrs[k]);
    if (text !== undefined) e.textContent = text;
    return e;
  }
  function fixed(v, n) { return (Math.abs(v) < 0.5 * Math.pow(10, -n) ? 0 : v).toFixed(n); }
  function shown(v) {
    var a = Math.abs(v);
    return fixed(v, a >= 100 ? 1 : a >= 10 ? 2 : 3);
  }

  // Cursors: A and B, each a vertical line across the panels.
  var cursors = { a: null, b: null };
  var lines = {
    a: el('line', { 'class': 'cursor cursor-a', y1: TOP, y2: BOTTOM, stroke: '#111111', 'stroke-width': 1 }),
    b: el('line', { 'class': 'cursor cursor-b', y1: TOP, y2: BOTTOM, stroke: '#1f77b4', 'stroke-width': 1,
                    'stroke-dasharray': '5,3' })
  };
  svg.appendChild(lines.a);
  svg.appendChild(lines.b);

  function nearest(trace, t) {
    var lo = 0, hi = trace.t.length - 1;
    if (hi < 0) return null;
    if (trace.status) {  // the state in force at t: the last step point at or before it
      var k = 0;
      for (var i = 0; i < trace.t.length; i++) if (trace.t[i] <= t + 1e-9) k = i;
      return trace.v[k];
    }
    while (hi - lo > 1) {
      var mid = (lo + hi) >> 1;
      if (trace.t[mid] < t) lo = mid; else hi = mid;
    }
    var k = Math.abs(trace.t[lo] - t) <= Math.abs(trace.t[hi] - t) ? lo : hi;
    // A trace with gaps (a distance outside the fault): no value far from its points.
    if (trace.maxGap !== null && Math.abs(trace.t[k] - t) > trace.maxGap) return null;
    return trace.v[k];
  }

  // The readout under the picture: the cursors' times, Δt, and each channel's value at each.
  var panel = document.createElement('div');
  panel.id = 'velkorn-readout';
  var bar = document.createElement('p');
  bar.className = 'toolbar';
  [['zoom in', function () { zoom(0.5, (view[0] + view[1]) / 2); }],
   ['zoom out', function () { zoom(2, (view[0] + view[1]) / 2); }],
   ['whole window', function () { view = [T0, T1]; redraw(); }]].forEach(function (b) {
    var button = document.createElement('button');
    button.type = 'button';
    button.textContent = b[0];
    button.addEventListener('click', b[1]);
    bar.appendChild(button);
  });
  var hint = document.createElement('span');
  hint.textContent = ' wheel: zoom; drag: pan; click: cursor A; shift-click: cursor B';
  bar.appendChild(hint);
  panel.appendChild(bar);
  var delta = document.createElement('p');
  delta.id = 'velkorn-delta';
  panel.appendChild(delta);
  var table = document.createElement('table');
  table.id = 'velkorn-cursor-values';
  panel.appendChild(table);
  svg.parentNode.insertBefore(panel, svg.nextSibling);

  function readout() {
    var a = cursors.a, b = cursors.b;
    delta.textContent = 'cursor A ' + (a === null ? '-' : fixed(a, 2) + ' ms') + ', cursor B ' +
      (b === null ? '-' : fixed(b, 2) + ' ms') + ', \u0394t ' + (a === null || b === null ? '-' : fixed(b - a, 2) + ' ms');
    var rows = '<tr><th>channel</th><th>at A</th><th>at B</th></tr>';
    traces.forEach(function (trace, k) {
      function at(t) {
        if (t === null) return '-';
        var v = nearest(trace, t);
        return v === null ? '-' : trace.status ? String(v) : shown(v) + ' ' + trace.unit;
      }
      rows += '<tr data-channel="' + k + '"><td></td><td class="n at-a">' + at(a) + '</td><td class="n at-b">' +
        at(b) + '</td></tr>';
    });
    table.innerHTML = rows;
    [].forEach.call(table.querySelectorAll('tr[data-channel]'), function (tr) {
      tr.firstChild.textContent = traces[+tr.dataset.channel].label;
    });
  }

  function redraw() {
    svg.dataset.viewT0Ms = view[0].toFixed(3);
    svg.dataset.viewT1Ms = view[1].toFixed(3);
    traces.forEach(function (trace) {
      trace.pieces.forEach(function (piece) {
        var s = [];
        for (var i = 0; i < piece.pts.length; i++) s.push(xOf(piece.pts[i][0]).toFixed(2) + ',' + piece.pts[i][1]);
        piece.el.setAttribute('points', s.join(' '));
      });
    });
    marks.forEach(function (m) { m.el.setAttribute('x1', xOf(m.t)); m.el.setAttribute('x2', xOf(m.t)); });
    shaded.forEach(function (r) {
      var a = Math.max(L, xOf(r.a)), b = Math.min(R, xOf(r.b));
      r.el.setAttribute('x', a);
      r.el.setAttribute('width', Math.max(0, b - a));
    });
    var step = niceStep(view[1] - view[0]), first = Math.ceil(view[0] / step) * step;
    if (labels) {
      while (labels.firstChild) labels.removeChild(labels.firstChild);
      for (var t = first; t <= view[1] + 1e-9; t += step)
        labels.appendChild(el('text', { x: xOf(t), y: labelY, 'text-anchor': 'middle' }, String(+t.toFixed(6))));
    }
    traces.forEach(function (trace) {
      if (!trace.grid) return;
      while (trace.grid.firstChild) trace.grid.removeChild(trace.grid.firstChild);
      for (var t = first; t <= view[1] + 1e-9; t += step)
        trace.grid.appendChild(el('line', { x1: xOf(t), x2: xOf(t), y1: trace.top, y2: trace.bottom,
                                            stroke: '#e4e4e4', 'stroke-width': 0.6 }));
    });
    ['a', 'b'].forEach(function (k) {
      var t = cursors[k], visible = t !== null && t >= view[0] && t <= view[1];
      lines[k].setAttribute('visibility', visible ? 'visible' : 'hidden');
      if (t !== null) { lines[k].setAttribute('x1', xOf(t)); lines[k].setAttribute('x2', xOf(t)); }
    });
    readout();
  }

  // Zoom by factor around time t, kept within the picture's window.
  function zoom(factor, t) {
    var span = Math.min(T1 - T0, Math.max((view[1] - view[0]) * factor, 0.05));
    var a = t - (t - view[0]) * span / (view[1] - view[0]);
    a = Math.max(T0, Math.min(T1 - span, a));
    view = [a, a + span];
    redraw();
  }
  function svgX(event) {
    var p = svg.createSVGPoint();
    p.x = event.clientX;
    p.y = event.clientY;
    return p.matrixTransform(svg.getScreenCTM().inverse()).x;
  }
  svg.addEventListener('wheel', function (event) {
    var x = svgX(event);
    if (x < L || x > R) return;
    event.preventDefault();
    zoom(event.deltaY < 0 ? 0.8 : 1.25, timeOf(x));
  }, { passive: false });
  var drag = null;
  svg.addEventListener('mousedown', function (event) {
    var x = svgX(event);
    if (x < L || x > R || event.button !== 0) return;
    drag = { x: x, view: view.slice(), moved: false, shift: event.shiftKey };
    event.preventDefault();
  });
  window.addEventListener('mousemove', function (event) {
    if (!drag) return;
    var dx = svgX(event) - drag.x;
    if (Math.abs(dx) > 3) drag.moved = true;
    if (!drag.moved) return;
    var span = drag.view[1] - drag.view[0], shift = -dx / (R - L) * span;
    var a = Math.max(T0, Math.min(T1 - span, drag.view[0] + shift));
    view = [a, a + span];
    redraw();
  });
  window.addEventListener('mouseup', function (event) {
    if (!drag) return;
    if (!drag.moved) {
      cursors[drag.shift || event.shiftKey ? 'b' : 'a'] = timeOf(drag.x);
      redraw();
    }
    drag = null;
  });
  svg.style.cursor = 'crosshair';
  redraw();
})();
)JS";
